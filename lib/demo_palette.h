// The demo palette slot: 48 bytes in plane 3 of video memory at A000:FFD0, behind the second
// page's picture, that a program leaves its 16 colours in (red, green, blue each 0-15, colour 0
// first) for the story scene it starts; the demo viewer takes its start palette from there.
// The dungeon program fills it before it hands over to the demo controller, the demo-script
// editor clears it before a test run.
#pragma once
#include <cstdint>

constexpr uint16_t DEMO_PALETTE_SEG = 0xA000, DEMO_PALETTE_OFF = 0xFFD0;
constexpr int DEMO_PALETTE_PLANE = 3;

void put_demo_palette(const uint8_t rgb[48]);
void get_demo_palette(uint8_t rgb[48]);
