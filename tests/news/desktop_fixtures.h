#pragma once

#include "news/layer.h"

// What the desktop tests share.
namespace nivola::news {

constexpr int patience = 15000; // ms on a busy machine

} // namespace nivola::news
