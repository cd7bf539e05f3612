#pragma once

#include "encodedbundleentry.h"
#include "ziparchive.h"

#include <QHash>
#include <QList>

#include <memory>
#include <mutex>
#include <optional>

// The deflated runs of an annotation section's entries, and of their ids in its order, kept from one save
// to the next: a save after a few edits deflates only the runs they touched and copies the others. A run
// is known by the entries it holds; entries never change once made, so the same entries in the same order
// stand for the same bytes. Any thread.
class BundlePieceCache
{
public:
    using Entries = QList<std::shared_ptr<const EncodedBundleEntry>>;
    enum class Part { Entries, Ids };

    struct Run
    {
        Part part = Part::Entries;
        Entries entries;
        ZipArchive::DeflatedPiece piece;
        // What the run's bytes hold: their size, the items in them, their deepest nesting and whether each
        // is a whole item within a section's bounds.
        qsizetype size = 0;
        qint64 items = 0;
        int depth = 0;
        bool bounded = true;
    };

    // The kept run of part that starts with entries[from] and holds the entries that follow it there.
    std::optional<Run> match(Part part, const Entries& entries, qsizetype from) const;
    // From now on the cache holds these runs (one save's) and nothing else.
    void replace(const QList<Run>& runs);

private:
    using Key = std::pair<const EncodedBundleEntry*, int>;

    mutable std::mutex m_mutex;
    QHash<Key, Run> m_runs;
};
