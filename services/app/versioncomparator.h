#pragma once

#include <QString>

// Orders version texts the way people read them: numbers by value ("1.10" after "1.9"), a release
// after its pre-releases ("1.0" after "1.0b2"), more numbers after fewer ("1.0.1" after "1.0").
class VersionComparator
{
public:
    // Negative when a is older than b, 0 when they are the same version, positive when a is newer.
    static int compare(const QString& a, const QString& b);
};
