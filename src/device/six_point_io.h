// The I/O word of a six-point I/O board: the termination board of the 233
// (point type 13, parameter 26) and the six-point modules of the 237
// (point type 20, parameter 11, on-board and auxiliary). Each channel row
// is a pair of options on one bit, the first with the bit clear; the
// module's word also says whether the analog inputs carry a 250 ohm
// resistor and at which level the pulse inputs count. The 237's module
// panel and the I/O setup forms show the same word by these rules.
#pragma once

#include <QtGlobal>
#include <array>

namespace sixpointio {

// The bits of the word and the captions of their two options (bit clear, bit set).
struct WordBit {
  int mask;
  const char* clear;
  const char* set;
};
// The five channel rows: AI-1/DI-1, AI-2/DI-2, AO-1/DO-1, PI-1/DI-3, PI-2/DI-4.
inline constexpr std::array<WordBit, 5> kChannelBits{{
    {1, "AI-1", "DI-1"}, {2, "AI-2", "DI-2"}, {4, "AO-1", "DO-1"}, {16, "PI-1", "DI-3"}, {32, "PI-2", "DI-4"}}};
// The 250 ohm resistor of AI-1 and AI-2 ("Yes" with the bit clear).
inline constexpr std::array<WordBit, 2> kResistorBits{{{64, "Yes", "No"}, {128, "Yes", "No"}}};
// The level of PI-1 and PI-2 ("High" with the bit clear).
inline constexpr std::array<WordBit, 2> kPulseLevelBits{{{256, "High", "Low"}, {512, "High", "Low"}}};

// The module's point on the 237's on-board I/O (slot 4, point 5): its pulse
// inputs have a level; an auxiliary module's point is its slot plus 1.
inline constexpr int kOnBoardPoint = 5;

// Which of the module's questions show for a word: a resistor row while its
// channel is an analog input, a pulse level row while its channel is a pulse
// input, and each frame while one of its rows shows.
struct Questions {
  bool resistorAi1 = false, resistorAi2 = false;
  bool levelPi1 = false, levelPi2 = false;
  bool resistorFrame() const { return resistorAi1 || resistorAi2; }
  bool levelFrame() const { return levelPi1 || levelPi2; }
};
Questions questionsOf(qint64 word);

}  // namespace sixpointio
