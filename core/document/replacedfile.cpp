/*
 * Keeps a descriptor on the file at a path, to read its mode and choose which thread closes it.
 */
#include "replacedfile.h"

#include <QFile>
#include <QThreadPool>

#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReplacedFile::ReplacedFile(const QString& path)
    : m_handle(path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC))
{
}

ReplacedFile::~ReplacedFile()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

int ReplacedFile::mode() const
{
    struct stat info {};
    return m_handle >= 0 && ::fstat(m_handle, &info) == 0 ? int(info.st_mode & 07777) : -1;
}

void ReplacedFile::closeOnPool(QThreadPool* pool)
{
    if (m_handle < 0)
        return;
    // The exchange leaves -1 behind, so the destructor does not close the descriptor a second
    // time.
    pool->start([handle = std::exchange(m_handle, -1)] { ::close(handle); });
}
