/*
 * Looks up and replaces the kept runs, which are hashed by the address of their first entry
 * together with their part.
 */
#include "bundlepiececache.h"

#include <algorithm>

std::optional<BundlePieceCache::Run> BundlePieceCache::match(Part part, const Entries& entries, qsizetype from) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_runs.constFind({entries.at(from).get(), int(part)});
    // The length is tested before the comparison, so it cannot read past the end. With a kept run
    // A, B, C and entries X, A, B, C, D, a search from 1 has 4 entries left for 3 and matches.
    if (found == m_runs.constEnd() || found->entries.size() > entries.size() - from
        || !std::equal(found->entries.cbegin(), found->entries.cend(), entries.cbegin() + from))
        return std::nullopt;
    return *found;
}

void BundlePieceCache::replace(const QList<Run>& runs)
{
    QHash<Key, Run> kept;
    kept.reserve(runs.size());
    for (const Run& run : runs) {
        // An empty run has no first entry to be found by. Each kept run holds shared pointers to
        // its entries, so an address used as a key cannot be given to another entry meanwhile.
        if (run.piece.isValid && !run.entries.isEmpty())
            kept.insert({run.entries.constFirst().get(), int(run.part)}, run);
    }
    // Only the swap needs the lock; the previous runs are freed after it is released, as the lock
    // is declared later than the map.
    const std::lock_guard lock(m_mutex);
    m_runs.swap(kept);
}
