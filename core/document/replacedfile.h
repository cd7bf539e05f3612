#pragma once

#include <QString>

class QThreadPool;

// The file a save replaces, held from before the rename until the save is done: the rename then only
// unlinks it, and the work of freeing its blocks falls to the last close, which closeOnPool() leaves to
// the pool. Holds nothing where there is no file at the path.
class ReplacedFile
{
public:
    explicit ReplacedFile(const QString& path);
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    ~ReplacedFile();

    // Its mode bits, or -1 where there is no file.
    int mode() const;
    void closeOnPool(QThreadPool* pool);

private:
    int m_handle = -1;
};
