// The program's start-up without its frame timer and loop, for the tools
// that draw a venue headless: the same window (800 x 600, on SDL's offscreen
// driver unless another is asked for), GL device, scene, sound device and
// venue, made by the program's own InitializeApp, and released by the
// program's own shutdown.
#pragma once

struct VenueProfile;

// Makes `profile` the active one, creates g_window and runs InitializeApp,
// which loads the venue from the working directory and places the start
// camera. 0 on success; 1 after writing the program's error text to
// standard error. The cursor setting is not read: it changes nothing drawn,
// and reading it would create the user's settings file.
int OpenHeadlessProgram(const VenueProfile& profile);

// Destroys the window as Escape does, so that WM_DESTROY runs ShutdownApp,
// then deletes the window object and ends what the platform started.
void CloseHeadlessProgram();
