/*
 * Translates key codes by a linear search through a fixed table of pairs, evdev code first. The
 * list overload runs each code through the single one, drops those without an entry and sorts the
 * rest.
 */
#include "mackeycodes.h"

#include <algorithm>

namespace MacKeyCodes {

int fromEvdev(int evdevCode)
{
    // Letters, digits, punctuation, editing and function keys, arrows and modifiers.
    static const int table[][2] = {
        {1, 53},   {2, 18},   {3, 19},   {4, 20},   {5, 21},   {6, 23},   {7, 22},   {8, 26},   {9, 28},
        {10, 25},  {11, 29},  {12, 27},  {13, 24},  {14, 51},  {15, 48},  {16, 12},  {17, 13},  {18, 14},
        {19, 15},  {20, 17},  {21, 16},  {22, 32},  {23, 34},  {24, 31},  {25, 35},  {26, 33},  {27, 30},
        {28, 36},  {29, 59},  {30, 0},   {31, 1},   {32, 2},   {33, 3},   {34, 5},   {35, 4},   {36, 38},
        {37, 40},  {38, 37},  {39, 41},  {40, 39},  {41, 50},  {42, 56},  {43, 42},  {44, 6},   {45, 7},
        {46, 8},   {47, 9},   {48, 11},  {49, 45},  {50, 46},  {51, 43},  {52, 47},  {53, 44},  {54, 60},
        {56, 58},  {57, 49},  {58, 57},  {59, 122}, {60, 120}, {61, 99},  {62, 118}, {63, 96},  {64, 97},
        {65, 98},  {66, 100}, {67, 101}, {68, 109}, {87, 103}, {88, 111}, {97, 62},  {100, 61}, {102, 115},
        {103, 126}, {104, 116}, {105, 123}, {106, 124}, {107, 119}, {108, 125}, {109, 121}, {111, 117},
        {125, 55}, {126, 54},
    };
    // The first match wins, so a second row for the same evdev code would never be reached.
    for (const auto& entry : table) {
        if (entry[0] == evdevCode)
            return entry[1];
    }
    return -1;
}

QList<int> fromEvdev(const QList<int>& evdevCodes)
{
    QList<int> codes;
    for (const int evdevCode : evdevCodes) {
        const int code = fromEvdev(evdevCode);
        // 0 is a real result (evdev 30 gives it), so only negatives are dropped: 3, 999 and 30
        // come out as 0 and 19.
        if (code >= 0)
            codes.append(code);
    }
    // Makes the result independent of the order in which the keys were listed; duplicates stay.
    std::sort(codes.begin(), codes.end());
    return codes;
}

}
