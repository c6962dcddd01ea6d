// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the test compositor only (tests/wayland/desktop.sh). weston 14 keeps a
// configure it has scheduled for a window after the client destroys the window's xdg_toplevel,
// and when the idle callback then runs it posts the event to the null resource left behind and
// crashes. That is legal client behaviour (the program closes a window while the compositor is
// about to configure it: a message box answered at once, windows closed between test rows), so
// the event, which has nowhere to go, is dropped here and counted in the file named by
// ZARTELIO_WESTON_DROPS, and every other event goes to libwayland untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

extern "C" {

__attribute__((visibility("hidden"))) void* zartelio_post_event = nullptr;

__attribute__((visibility("hidden"))) void zartelio_dropped() {
    const char* path = getenv("ZARTELIO_WESTON_DROPS");
    if (!path)
        return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    static const char line[] = "an event for a destroyed object\n";
    [[maybe_unused]] const ssize_t written = write(fd, line, sizeof line - 1);
    close(fd);
}

__attribute__((constructor)) static void zartelio_find_post_event() {
    zartelio_post_event = dlsym(RTLD_NEXT, "wl_resource_post_event");
}

// wl_resource_post_event is variadic and its arguments follow the event's signature, which only
// libwayland reads: the resource is tested in its register and the call passed on as it came.
__asm__(".text\n"
        ".globl wl_resource_post_event\n"
        ".type wl_resource_post_event, @function\n"
        "wl_resource_post_event:\n"
        "    test %rdi, %rdi\n"
        "    jz 1f\n"
        "    jmp *zartelio_post_event(%rip)\n"
        "1:  jmp zartelio_dropped\n"
        ".size wl_resource_post_event, .-wl_resource_post_event\n");
}
