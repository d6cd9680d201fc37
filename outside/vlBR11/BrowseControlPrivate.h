// What the source files of CBrowseControl share: its measures.
#pragma once

namespace {

const int kIconSize = 16;
const int kPad = 4;
const int kDividerSlack = 4;
const int kMinWidth = 6;
const int kMaxLayoutBytes = 65536;

} // namespace
