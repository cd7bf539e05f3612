#include "x11/xcbimage.h"

#include <QMutex>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

class FrameBufferPool
{
public:
    struct Buffer
    {
        size_t size;
        void* data;
    };

    void* take(size_t size)
    {
        QMutexLocker locker(&m_mutex);
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            if (it->size == size) {
                void* data = it->data;
                m_free.erase(it);
                return data;
            }
        }
        return nullptr;
    }

    void give(Buffer buffer)
    {
        QMutexLocker locker(&m_mutex);
        if (m_free.size() < kMaxFreeBuffers) {
            m_free.push_back(buffer);
            return;
        }
        std::free(buffer.data);
    }

private:
    static constexpr size_t kMaxFreeBuffers = 4;
    QMutex m_mutex;
    std::vector<Buffer> m_free;
};

// Never destroyed: images may outlive every static object of the program.
FrameBufferPool& pool()
{
    static auto* instance = new FrameBufferPool;
    return *instance;
}

void returnToPool(void* info)
{
    auto* buffer = static_cast<FrameBufferPool::Buffer*>(info);
    pool().give(*buffer);
    delete buffer;
}

}

namespace XcbImage {

QImage allocateFrame(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const size_t size = size_t(width) * size_t(height) * 4;
    void* data = pool().take(size);
    if (!data)
        data = std::malloc(size);
    if (!data)
        return {};
    auto* buffer = new FrameBufferPool::Buffer{size, data};
    return QImage(static_cast<uchar*>(data), width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
                  returnToPool, buffer);
}

QImage fromZPixmap(const uchar* data, int width, int height, int bytesPerLine, bool hasAlpha)
{
    if (bytesPerLine < width * 4)
        return {};
    QImage image = allocateFrame(width, height);
    if (!image.isNull())
        copyZPixmapRows(data, bytesPerLine, height, hasAlpha, &image, 0);
    return image;
}

void copyZPixmapRows(const uchar* data, int bytesPerLine, int rows, bool hasAlpha, QImage* image, int firstRow)
{
    const auto width = size_t(image->width());
    for (int y = 0; y < rows; ++y) {
        const auto* source = reinterpret_cast<const quint32*>(data + qsizetype(y) * bytesPerLine);
        auto* target = reinterpret_cast<quint32*>(image->scanLine(firstRow + y));
        if (hasAlpha)
            std::memcpy(target, source, width * 4);
        else
            copyOpaque(source, target, width);
    }
}

void copyOpaque(const quint32* source, quint32* target, size_t pixels)
{
    size_t i = 0;
#if defined(__SSE2__)
    // The compiler leaves this loop scalar at our optimisation level; a screen's worth is 2-3x faster so.
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= pixels; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_or_si128(four, opaque));
    }
#endif
    for (; i < pixels; ++i)
        target[i] = source[i] | 0xff000000u;
}

}
