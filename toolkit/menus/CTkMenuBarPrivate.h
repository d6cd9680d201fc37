// What the source files of CTkMenuBar share.
#pragma once

namespace {

const int kMaxItems = 256;

} // namespace
