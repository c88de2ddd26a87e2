// The random numbers behind the wave spectrum. The source is a fixed 32-bit
// linear congruential generator that starts at state 1 and is never seeded,
// so every run generates the same waves; nothing else draws from it.
#pragma once

#include <cstdint>

// The next value of the source, 0 .. 32767: s = s x 214013 + 2531011, then
// bits 16 .. 30 of s.
uint32_t RandomSourceNext();

// a + r / 32767 x (b - a) for the next source value r; both ends reachable.
float UniformRandom(float a, float b);

// A standard normal value by the polar method. Values come in pairs: the
// second of each pair is cached process-wide and returned by the next call.
float GaussianRandom();

// Back to the start of the run: state 1, cache empty. For tests, which need
// each case to see the sequence a fresh process sees.
void ResetRandomSource();
