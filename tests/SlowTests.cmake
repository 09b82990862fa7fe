# Read by CTest once the test programs' tests are discovered. Every test has a time limit: the
# test presets give each one the default (CMakePresets.json, "execution": "timeout"), and the few
# that run for long by design get theirs here, so that a hang is stopped and reported as a
# failure instead of holding the run. A name that no longer exists is passed over (and its test,
# if renamed, falls back to the default limit, which a slow test then overruns: rename it here too).
set(shelfmatch_slow_tests
  # Several service processes on one PostgreSQL database under load, one killed and restarted
  # (SHELFMATCH_MULTIPROCESS_SECONDS, default 8 s, of traffic each).
  MultiProcessTest.ThreeProcessesOnOneDatabaseLoseNothing
  MultiProcessTest.AProcessKilledInTheMiddleLosesNothingItAnswered
  # Whole games played through the desktop program, recorded and replayed.
  Replay.RandomGamesRecordedThroughTheProgramReplayToTheSameEnd
  Replay.ABadOrChangedRecordingIsToldApart
  # Thousands of random taps and tools on the board.
  BoardProperty.RandomPlayAndToolsNeverBreakTheBoard
  # The game started at five screen shapes.
  ScreenShape.EveryShapeFillsTheScreenAndACellTapFlies)
foreach(name IN LISTS shelfmatch_slow_tests)
  set_tests_properties("${name}" PROPERTIES TIMEOUT 300)
endforeach()
