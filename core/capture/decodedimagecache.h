#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QtGlobal>

// Decoded pictures kept by key within one byte budget that the whole program shares; when an insert goes
// past the budget, the pictures used least recently go first. Safe from any thread.
class DecodedImageCache
{
public:
    // What the program keeps decoded beside what its windows show: one image at the largest size an
    // import keeps (8192x8192), or many at the sizes the views draw them.
    static constexpr qint64 DefaultBudgetBytes = qint64(256) << 20;

    explicit DecodedImageCache(qint64 budgetBytes = DefaultBudgetBytes);

    // The program's one cache.
    static DecodedImageCache& shared();

    qint64 budgetBytes() const;
    qint64 usedBytes() const;

    // A null image when none is kept under the key; a hit counts as a use.
    QImage find(const QString& key) const;
    // False, and nothing kept, for a null image or one larger than the whole budget.
    bool insert(const QString& key, const QImage& image);
    void removeMatching(const QString& prefix);

private:
    mutable QMutex m_mutex;
    mutable QCache<QString, QImage> m_images;
};
