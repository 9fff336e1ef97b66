#include "services/globals/ModalState.h"

namespace sv {
namespace {

// Only the user-interface thread reads and writes it.
std::int32_t g_modalCount = 0;

} // namespace

void EnterModalState()
{
    ++g_modalCount;
}

void LeaveModalState()
{
    g_modalCount = g_modalCount <= 0 ? 0 : g_modalCount - 1;
}

std::int32_t ModalStateCount()
{
    return g_modalCount;
}

bool IsInModalState()
{
    return g_modalCount > 0;
}

} // namespace sv
