// The headless runner: the same engine on the headless backend, driven by a
// timeline and stepped by a fixed time per turn, optionally recording what a
// player would have seen and heard.
//
// Timeline (--events): one event per line, "#" at the start of a line makes
// it a comment; a malformed line ends the run before it starts (status 2, the
// file, the line's number and what is wrong). Window lines count turns of the main loop from 1:
//   FRAME quit              the window asks to quit (the close button)
//   FRAME altf4             Alt+F4
//   FRAME focus lost|gained the window loses or regains the keyboard focus
// Every other line is an input line of platform/headless/headless_input.h
// (key, mouse, button, text, joy), which counts input frames (game updates)
// from 1. With an active window and a turn longer than 1 ms both counts agree.
// Lines need not be in order; those of one turn or frame apply in file order.
//
// Records (--record DIR), line-oriented text:
//   frames.txt    per presented frame "frame TURN", then one line per step:
//                 "clear ARGB", "clear X0 Y0 X1 Y1 ARGB" (a rectangle), or
//                 "quad TEXTURE FRAME normal|additive ARGB" and the four
//                 corners "X,Y" after the world transform (view units, y up)
//   sound.txt     "TURN CALL" per sound-device call (turn 0: before the loop,
//                 "end": teardown), e.g. "12 play 3 loop"
//   messages.txt  "[TITLE] TEXT" per message box, written at once
//   window.txt    "TURN raised" when the window was raised and focused (as it
//                 comes up, and when it is exposed)
//   mix.wav       what the sound device played, 16-bit stereo 44100 Hz
#pragma once
#include <string>

#include "script/app/headless_options.h"

struct ShellHooks;

// Installs the headless backend's parts and reads the timeline; false with a
// message when the timeline cannot be read or has a malformed line.
bool prepareHeadlessRun(const HeadlessOptions& options, std::string& error);
// The hooks that step the counter, post the timeline's window events, count
// turns and write the records.
const ShellHooks* headlessShellHooks();

// One recorded frame as frames.txt writes it (also used by tests).
std::string describeHeadlessFrame(long long turn);
