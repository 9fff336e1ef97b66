// Our stream forms next to plain OpenSSL EVP on the same 64 MiB buffer and key.
#include "bench/support/PeakMemory.h"

#include "core/common/MemoryStream.h"
#include "core/crypto/AesStreams.h"

#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace sv {
namespace {

// 67108864 bytes: a whole number of 16-byte AES blocks, which the raw form relies on as it runs
// without padding, and small enough for the int length that EVP takes.
constexpr std::size_t kPayloadSize = 64 * 1048576;

// 32 bytes, the key length of AES-256. The vector is built once and handed out by reference, so
// spans and pointers made from it stay valid for the whole run.
const std::vector<std::uint8_t>& Key()
{
    static const std::vector<std::uint8_t> key(32, 0x5C);
    return key;
}

// A fixed pattern, the same for each bench. The first term repeats every 256 bytes and the second
// adds one per 4096: byte 1 is 31, byte 4096 is 1 where byte 0 is 0.
SecureBytes Payload()
{
    SecureBytes bytes(kPayloadSize);
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>(k * 31 + (k >> 12));
    return bytes;
}

using TStreamForm = void (*)(QIODevice&, QIODevice&, std::span<const std::uint8_t>, bool, const TStreamProgressEvent&);

void RunStreamForm(benchmark::State& state, TStreamForm form, bool encrypt)
{
    TMemoryStream plain(Payload());
    TMemoryStream sealed;
    // Deciphering needs input that the same form has sealed, so one sealing pass runs ahead of the
    // timing in either direction.
    form(plain, sealed, Key(), true, {});
    TMemoryStream& source = encrypt ? plain : sealed;
    source.seek(0);
    // Emptied between rounds but keeping its storage and its memory pages, as the raw form writes into a
    // ready buffer (cutting its size would give the pages back).
    TMemoryStream target;
    // An untimed pass that grows the target to its full output size, so the first timed round
    // finds its storage ready as the later ones do.
    form(source, target, Key(), encrypt, {});
    for (auto _ : state) {
        state.PauseTiming();
        source.seek(0);
        target.Bytes().clear();
        target.seek(0);
        state.ResumeTiming();
        form(source, target, Key(), encrypt, {});
        benchmark::DoNotOptimize(target.Bytes().data());
    }
    // Counted in plain bytes in both directions, whatever the sealed stream's own size is, so the
    // rates of the stream and raw forms compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayloadSize));
    bench::ReportPeakMemory(state);
}

// Into a new stream each round, as a document is deciphered: the output's memory is taken anew.
void RunStreamFormIntoNewStream(benchmark::State& state, TStreamForm form, bool encrypt)
{
    TMemoryStream plain(Payload());
    TMemoryStream sealed;
    form(plain, sealed, Key(), true, {});
    TMemoryStream& source = encrypt ? plain : sealed;
    for (auto _ : state) {
        source.seek(0);
        // The target lives inside the timed loop, so taking its memory, growing it and freeing it
        // all count.
        TMemoryStream target;
        form(source, target, Key(), encrypt, {});
        benchmark::DoNotOptimize(target.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayloadSize));
    bench::ReportPeakMemory(state);
}

// One pass of the whole input through a context that is set up anew, key schedule included. No
// final call follows: with whole blocks and no padding nothing is held back, and for GCM the
// figure covers no tag.
void EvpRound(EVP_CIPHER_CTX* context, const EVP_CIPHER* cipher, bool encrypt, const SecureBytes& input,
              std::uint8_t* output)
{
    // Sized for the 16-byte block of CBC. GCM by default takes 12 bytes of it, and ECB uses none.
    const std::uint8_t iv[16] = {};
    EVP_CipherInit_ex(context, cipher, nullptr, Key().data(), iv, encrypt ? 1 : 0);
    // With padding on, deciphering would keep the last block back for a final call that is not
    // made here.
    EVP_CIPHER_CTX_set_padding(context, 0);
    int length = 0;
    EVP_CipherUpdate(context, output, &length, input.data(), static_cast<int>(input.size()));
    benchmark::DoNotOptimize(output);
}

// Deciphering runs over the plain payload too: without padding or a tag check any whole blocks are
// accepted, and the work is the same. The output has one spare block, as EVP may ask for more room
// than the input length.
void RunRawEvp(benchmark::State& state, const EVP_CIPHER* cipher, bool encrypt)
{
    const SecureBytes input = Payload();
    SecureBytes output(kPayloadSize + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    for (auto _ : state)
        EvpRound(context, cipher, encrypt, input, output.data());
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayloadSize));
    bench::ReportPeakMemory(state);
}

// Plain EVP into new memory each round, beside the stream form into a new stream: it pays for the
// fresh pages as well, though not for wiping them.
void RunRawEvpIntoNewBuffer(benchmark::State& state, const EVP_CIPHER* cipher, bool encrypt)
{
    const SecureBytes input = Payload();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        // The array is left uninitialised, so its pages are first touched by the cipher's own
        // writes; a plain make_unique would zero 64 MiB inside the timed loop.
        const auto output = std::make_unique_for_overwrite<std::uint8_t[]>(kPayloadSize + 16);
        EvpRound(context, cipher, encrypt, input, output.get());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayloadSize));
    bench::ReportPeakMemory(state);
}

// Each stream form is followed by its raw counterpart with the same label, so the two figures to
// compare stand on neighbouring lines of the output.
BENCHMARK_CAPTURE(RunStreamForm, ECB_Encrypt, AESCryptStreamECB, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunRawEvp, ECB_Encrypt, EVP_aes_256_ecb(), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStreamFormIntoNewStream, ECB_Encrypt, AESCryptStreamECB, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunRawEvpIntoNewBuffer, ECB_Encrypt, EVP_aes_256_ecb(), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStreamFormIntoNewStream, CBC_Decrypt, AESCryptStreamCBC, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunRawEvpIntoNewBuffer, CBC_Decrypt, EVP_aes_256_cbc(), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStreamForm, ECB_Decrypt, AESCryptStreamECB, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunRawEvp, ECB_Decrypt, EVP_aes_256_ecb(), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStreamForm, CBC_Encrypt, AESCryptStreamCBC, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunRawEvp, CBC_Encrypt, EVP_aes_256_cbc(), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStreamForm, CBC_Decrypt, AESCryptStreamCBC, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunRawEvp, CBC_Decrypt, EVP_aes_256_cbc(), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStreamForm, GCM_Encrypt, AESCryptStreamGCM, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunRawEvp, GCM_Encrypt, EVP_aes_256_gcm(), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStreamForm, GCM_Decrypt, AESCryptStreamGCM, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunRawEvp, GCM_Decrypt, EVP_aes_256_gcm(), false)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
