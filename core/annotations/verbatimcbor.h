#pragma once

#include <QByteArray>
#include <QCborValue>

struct QCborParserError;

// A stored record's values that Qt would not write back as they were read (an integer outside the
// 64-bit range, a half or single float, a date's text, a string in chunks, an array or map of indefinite
// length, a longer head than needed) held as their own bytes: a tagged byte string that reads as a value
// of no kind a field is written with, and that a save writes as the bytes it holds.
class VerbatimCbor
{
public:
    // One data item from the start of the bytes, as QCborValue::fromCbor reads it but for the values kept
    // as their bytes.
    static QCborValue decode(const QByteArray& bytes, QCborParserError* error = nullptr);
    // The encoding QCborValue::toCbor gives, with each value kept as its bytes written as those bytes.
    static QByteArray written(const QByteArray& encoded);
};
