/*
 * Decodes one in-memory JPEG with libjpeg into an sRGB QImage. Both public methods reject empty
 * input, build a Decompression and call readHeader; decode then goes on through readPixels and
 * toSrgb. libjpeg reports errors through callbacks that must not return, so abortDecode jumps back
 * to the setjmp of whichever helper is running. Each helper arms that jump before its first
 * library call, and the Decompression lives in the caller, so its destructor frees the library's
 * memory on success and failure alike.
 */
#include "jpegthumbnaildecoder.h"

#include <QColorSpace>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

struct DecoderErrors
{
    // Must stay the first member: abortDecode casts the library's pointer to this manager back to
    // the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

[[noreturn]] void abortDecode(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<DecoderErrors*>(info->err)->escape, 1);
}

// Level -1 is a warning (corrupt data the library would paper over); trace levels are ignored.
void refuseWarnings(j_common_ptr info, int level)
{
    if (level < 0)
        abortDecode(info);
}

void limitScans(j_common_ptr info)
{
    // The library calls this repeatedly while it works, so a progressive file that packs in many
    // scans stops in the middle of the decode, not after it.
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > JpegThumbnailDecoder::MaxScans)
        abortDecode(info);
}

// One decompression with its error handling; every failure comes back through setjmp in the caller.
struct Decompression
{
    jpeg_decompress_struct info{};
    DecoderErrors errors{};
    jpeg_progress_mgr progress{};

    Decompression()
    {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = abortDecode;
        errors.manager.emit_message = refuseWarnings;
        // Clears the struct except for its error manager and client data, so err is set before
        // this call and progress after it.
        jpeg_create_decompress(&info);
        progress.progress_monitor = limitScans;
        info.progress = &progress;
    }
    ~Decompression() { jpeg_destroy_decompress(&info); }
    Q_DISABLE_COPY_MOVE(Decompression)
};

bool acceptableSize(const jpeg_decompress_struct& info)
{
    // At the limit of 4096 by 4096 and four bytes a pixel, the decoded image takes 64 MiB.
    return info.image_width > 0 && info.image_height > 0 && info.image_width <= JpegThumbnailDecoder::MaxSide
        && info.image_height <= JpegThumbnailDecoder::MaxSide;
}

// The smallest scale n/8 whose output still covers minimumSize on both sides.
void chooseScale(jpeg_decompress_struct* info, const QSize& minimumSize)
{
    info->scale_denom = 8;
    // For a 1000x800 picture and a minimum of 300x240, 1/8 gives 125x100, 2/8 gives 250x200 and
    // 3/8 gives 375x300, which is taken. A picture smaller than the minimum leaves the loop at
    // 8/8, its full size.
    for (unsigned numerator = 1; numerator <= 8; ++numerator) {
        info->scale_num = numerator;
        jpeg_calc_output_dimensions(info);
        if (int(info->output_width) >= minimumSize.width() && int(info->output_height) >= minimumSize.height())
            return;
    }
}

QImage toSrgb(QImage image, const QByteArray& iccProfile)
{
    // A picture without a profile, or with one Qt cannot use, is passed on with its pixels
    // unchanged.
    if (iccProfile.isEmpty())
        return image;
    const QColorSpace space = QColorSpace::fromIccProfile(iccProfile);
    if (!space.isValid() || space == QColorSpace::SRgb)
        return image;
    image.setColorSpace(space);
    image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

// setjmp sits in functions that change no local of their own after it: what they produce goes
// to objects of the caller.
bool readHeader(Decompression* decompression, const QByteArray& jpeg)
{
    jpeg_decompress_struct* info = &decompression->info;
    if (setjmp(decompression->errors.escape))
        return false;
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    // APP2 markers carry the ICC profile. The library drops them unless told to keep them before
    // the header is read, and readPixels would then find no profile.
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xffff);
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK && acceptableSize(*info);
}

bool readPixels(Decompression* decompression, const QSize& minimumSize, QImage* image, QByteArray* iccProfile)
{
    jpeg_decompress_struct* info = &decompression->info;
    // The jump target set in readHeader died when that function returned, so it is set again here.
    if (setjmp(decompression->errors.escape))
        return false;
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    if (jpeg_read_icc_profile(info, &profile, &profileLength)) {
        *iccProfile = QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileLength));
        // The library allocates the profile with malloc and leaves it to the caller, hence the
        // copy and the free.
        std::free(profile);
    }
    // Four bytes a pixel, matching Format_RGBX8888, so rows are decoded straight into the image.
    // Colour space and scale must both be set before jpeg_start_decompress.
    info->out_color_space = JCS_EXT_RGBX;
    chooseScale(info, minimumSize);
    jpeg_start_decompress(info);
    *image = QImage(int(info->output_width), int(info->output_height), QImage::Format_RGBX8888);
    if (image->isNull())
        return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->scanLine(int(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
    }
    // Reads on to the end of the file, so damage after the last row still refuses the picture.
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

QSize JpegThumbnailDecoder::readSize(const QByteArray& jpeg)
{
    if (jpeg.isEmpty())
        return {};
    Decompression decompression;
    if (!readHeader(&decompression, jpeg))
        return {};
    return QSize(int(decompression.info.image_width), int(decompression.info.image_height));
}

QImage JpegThumbnailDecoder::decode(const QByteArray& jpeg, const QSize& minimumSize)
{
    if (jpeg.isEmpty())
        return {};
    Decompression decompression;
    QImage image;
    QByteArray iccProfile;
    if (!readHeader(&decompression, jpeg) || !readPixels(&decompression, minimumSize, &image, &iccProfile))
        return {};
    return toSrgb(image, iccProfile);
}
