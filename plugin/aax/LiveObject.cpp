/*
 * Keeps one atomic count that constructors raise and destructors lower.
 */
#include "LiveObject.h"

namespace Ostrel::aax
{
std::atomic<int> LiveObject::live { 0 };

LiveObject::LiveObject() noexcept { live.fetch_add (1); }
LiveObject::~LiveObject() { live.fetch_sub (1); }

int LiveObject::count() noexcept { return live.load(); }
}
