// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "CaretBlink.h"
#include "DesktopEntry.h"
#include "FixedSizeWindows.h"
#include "FocusNames.h"
#include "FocusRing.h"
#include "OwnPlugins.h"
#include "ToolTips.h"
#include "TouchNames.h"
#include "WebPage.h"

Program::Program() {
    DesktopEntry::Identify();
    OwnPlugins::Use();
    FixedSizeWindows::KeepRestored();
    WebPage::Join();
    ToolTips::FollowThePointer();
    FocusNames::FollowTheFocus();
    FocusRing::FollowTheFocus();
    TouchNames::FollowTheFinger();
    CaretBlink::RestWhenIdle();
}

Program::~Program() {
    std::apply([](auto&... slot) { (delete slot.data(), ...); }, windows);
}

void Program::EndAtOnce() {
    // close() defers each deletion, so the menu handler that called this returns safely; the
    // last window closed ends the event loop.
    std::apply([](auto&... slot) { ((slot ? (void)slot->close() : void()), ...); }, windows);
}
