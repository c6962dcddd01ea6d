# SPDX-License-Identifier: GPL-3.0-or-later
"""Copied into a session's Orca settings folder as orca-customizations.py, which Orca runs when
it starts: after each event Orca queues or has handled, writes into queue-state beside it how
many such steps it has taken and how many events wait, so that a session can wait until Orca has
caught up with the program before its next key (OrcaQueue in orca_desktop.py). Orca 48 handles
a newer window's or focus's events before older text events still in its queue: on a loaded
machine, a key sent while it lagged behind had the chooser's late text events move its focus
back from a message box just opened. Orca 43 queues key presses there too."""

import os

from orca import event_manager

_STATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "queue-state")
_steps = [0]


def _write(waiting):
    written = _STATE + ".new"
    with open(written, "w") as state:
        state.write(f"{_steps[0]} {waiting}\n")
    os.replace(written, _STATE)


def _queue(manager):
    return getattr(manager, "_event_queue", None) or getattr(manager, "_eventQueue")


def _watch(name):
    original = getattr(event_manager.EventManager, name)

    def watched(manager, *arguments, **keywords):
        try:
            return original(manager, *arguments, **keywords)
        finally:
            _steps[0] += 1
            _write(_queue(manager).qsize())

    setattr(event_manager.EventManager, name, watched)


if hasattr(event_manager.EventManager, "_enqueue_object_event"):  # Orca 48
    _watch("_enqueue_object_event")
    _watch("_dequeue_object_event")
else:  # Orca 43
    _watch("_addToQueue")
    _watch("_dequeue")
_write(0)
