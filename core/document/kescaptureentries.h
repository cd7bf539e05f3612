#pragma once

#include <QLatin1StringView>

// Entry names of the document file that programs outside the application read as well.
struct KescaptureEntries
{
    // The JPEG picture of the document, written last and stored.
    static constexpr QLatin1StringView Thumbnail{"thumbnail.jpg"};
};
