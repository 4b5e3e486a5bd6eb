"""Starts Orca as its own launcher does, but with what it would say written to its debug
log ("SPEECH OUTPUT: '...'") and no speech server, braille or sound: nothing is said aloud.
Unlike the launcher it does not refuse to start beside another user's or test's Orca.
Usage: orca_launch.py DEBUG_LOG PREFERENCES_FOLDER"""
import sys

debug_log, preferences = sys.argv[1], sys.argv[2]

from orca import debug  # noqa: E402 (the debug settings come before Orca's start)

debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(debug_log, "w", encoding="utf-8", buffering=1)

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
manager.activate(preferences, {"enableSpeech": False, "enableBraille": False, "enableSound": False})
sys.exit(orca.main())
