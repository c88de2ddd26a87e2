// The program's spine: start-up in a fixed order, the frame pacing (a 16 ms
// timer signalling "AnimateEvent" and a pacing thread waiting on it), the
// busy message-and-frame loop, and the shutdown that runs inside WM_DESTROY.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/platform.h"

struct VenueProfile;

// The whole program for one venue; the exit code: 1 after a normal end,
// 0 after an error box. On the desktop it runs the frame pacing and the busy
// loop below (run_program.cpp); in a browser the browser hands out the
// frames and each one runs the same passes (run_program_web.cpp).
int RunProgram(const VenueProfile& profile);
// The settings, then StartApp; on a failure the error box. False when the
// program cannot go on to its frames (it then ends with code 0).
bool StartProgram(const VenueProfile& profile);

// Start-up up to the frame pacing, in the program's order: the window, then
// InitializeApp (GL device, scene, sound device, venue). Null when all of it
// is up, otherwise the text of the error box to show; what was made stays.
const char* StartApp();
// The end after the frame loop: stops the pacing, then destroys the window,
// which runs the shutdown of WM_DESTROY if the window still exists, and ends
// the platform.
void EndApp();

int InitializeApp();
int StartFrameTimer();
void OnTimerTick(uint32_t id, uint32_t message, uintptr_t user, uintptr_t reserved1,
                 uintptr_t reserved2);
int PacingThreadProc(void* parameter);
// Runs until g_quit is set: by WM_QUIT, or when a frame is due and a
// required object is missing.
void RunFrameLoop();
// One pass of that loop: dispatches one message if there is one, otherwise
// draws a frame when one is due. kQuit once g_quit is set.
enum class FramePass { kQuit, kMessage, kFrame, kIdle };
FramePass RunFramePass();
int RenderFrame();  // DrawFrame, then the swap
// One frame into the back buffer: clear, the scene's update and draw passes.
int DrawFrame();
int ShutdownApp();

// Frame pacing state. The pacing thread writes g_threadRunning and
// g_frameDue; the main thread writes g_stopRequested and g_animateEvent.
extern std::atomic<platform::Event*> g_animateEvent;
extern platform::Thread* g_pacingThread;
extern uint32_t g_timerId;
extern std::atomic<int32_t> g_threadRunning;
extern std::atomic<int32_t> g_stopRequested;
extern std::atomic<int32_t> g_frameDue;  // a latch: raised once, never lowered
extern int32_t g_quit;

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kBitsPerPixel = 32;
constexpr float kFieldOfView = 45.0f;
constexpr uint32_t kFramePeriodMs = 16;
constexpr uint32_t kPacingWaitMs = 250;
