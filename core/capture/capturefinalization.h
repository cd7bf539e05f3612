#pragma once

#include "capturestorage.h"
#include "storagepreparation.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <utility>

class QTemporaryDir;

// What follows a confirm: the hand-over to the editor, the one-time post-capture gate with the job it
// runs, and the preparation of the frames' stored files. Finalising lasts from the confirm until storage
// is prepared or nothing is left to do.
class CaptureFinalization : public QObject
{
    Q_OBJECT

public:
    using StoredFrames = StoragePreparation::StoredFrames;

    // The post-capture gate opens at most once per capture; while held, a watcher or the confirm's end
    // tries it again.
    enum class Gate { Closed, Held, Open };
    // Where the frames' stored files stand after a capture.
    enum class Storage { NotPrepared, Preparing, Prepared };

    explicit CaptureFinalization(QObject* parent = nullptr);

    bool pending() const { return m_pending; }
    // Marks the frames as finalising, starts the finalisation clock and lets the gate open again; nothing
    // when they already are.
    void markPending();
    void clearPending();
    // Ends finalising without a signal, for a caller that reports the end in its own order; true when the
    // frames were finalising.
    bool finishPending() { return std::exchange(m_pending, false); }
    // Since the frames began finalising; the fallback when they never did.
    qint64 elapsedMs(qint64 fallbackMs) const;

    // Between the confirm stopping the capture and the frames reaching the editor.
    bool confirming() const { return m_confirming; }
    void setConfirming(bool confirming) { m_confirming = confirming; }

    Gate gate() const { return m_gate; }
    void holdGate() { m_gate = Gate::Held; }
    // Back to closed from held; false when the gate was not held.
    bool releaseGate();
    void openGate() { m_gate = Gate::Open; }
    // Reopens the gate for the next capture.
    void rearmGate() { m_gate = Gate::Closed; }

    // The one job the gate runs before storage, empty when none is left.
    void setWork(std::function<void()> work) { m_work = std::move(work); }
    std::function<void()> takeWork() { return std::exchange(m_work, nullptr); }

    // The confirm's state and job are dropped and finalising ends; storage keeps its state.
    void reset();

    Storage storage() const { return m_storage; }
    void resetStorage() { m_storage = Storage::NotPrepared; }
    // Stores the frames on the frame store's pool; storagePrepared follows with the generation given.
    void prepareStorage(const QList<StoragePreparation::FrameJob>& jobs, const std::shared_ptr<QTemporaryDir>& folder,
                        const QSize& targetSize, const CaptureStorage::Options& options, quint64 generation);
    // The stored frames were adopted (or the capture dropped them): no preparation is left to wait for.
    void finishStorage(bool prepared);
    QFuture<StoredFrames> preparationFuture() const { return m_preparation; }

signals:
    void pendingChanged();
    void storagePrepared(const StoredFrames& stored, quint64 generation, qint64 elapsedMs,
                         const CaptureStorage::Options& options);

private:
    bool m_pending = false;
    bool m_confirming = false;
    Gate m_gate = Gate::Closed;
    std::function<void()> m_work;
    Storage m_storage = Storage::NotPrepared;
    QElapsedTimer m_timer;
    QFuture<StoredFrames> m_preparation;
};
