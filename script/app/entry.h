#pragma once
// The engine's entry point, shared by the desktop and the headless executables
// once each has installed its backend.
int marvenneMain();
