#pragma once

namespace sv {

// The software passkey authenticator and the browser-extension channel, which the main window
// creates at start and frees at exit.
class TSVPasskeyClient
{
public:
    virtual ~TSVPasskeyClient() = default;
};

class IExtensionChannel
{
public:
    virtual ~IExtensionChannel() = default;
    virtual void StartPipeServer() = 0;
    virtual void StopPipeServer() = 0;
};

// Without a browser extension to talk to, the channel stays closed.
class TClosedExtensionChannel : public IExtensionChannel
{
public:
    void StartPipeServer() override {}
    void StopPipeServer() override {}
};

} // namespace sv
