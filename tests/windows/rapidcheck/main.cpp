// SPDX-License-Identifier: GPL-3.0-or-later
#include <rapidcheck.h>

// A property that holds and one that does not: the library must tell them apart, and so
// generate, run and shrink.
int main() {
    const bool holds = rc::check("x + 0 == x", [](int x) { RC_ASSERT(x + 0 == x); });
    const bool fails = !rc::check("every int is below 100", [](int x) { RC_ASSERT(x < 100); });
    return holds && fails ? 0 : 1;
}
