/*
 * Keeps a view of the registered preset table, not a copy, so the table has to outlive its use and
 * changes made through the span reach it. Before registration the span is empty.
 */
#include "services/settings/CloudStorage.h"

namespace sv {
namespace {

std::span<TWebDAVServicePreset>& Presets()
{
    static std::span<TWebDAVServicePreset> presets;
    return presets;
}

} // namespace

std::span<TWebDAVServicePreset> WebDAVServicePresets()
{
    return Presets();
}

void RegisterWebDAVServicePresets(std::span<TWebDAVServicePreset> presets)
{
    Presets() = presets;
}

} // namespace sv
