#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace riv {
class ArtboardInstance;
class LinearAnimationInstance;
class ViewModelInstance;
}
class RiveStateMachine;

// Owns one artboard instance and answers everything the module asks of it: its size, its timelines and state
// machines (with a graph of a machine's first layer the UI can walk), text runs, keys, text and focus, and the
// view model bound to it. Without an instance every query answers its empty value.
class RiveArtboard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(QStringList stateMachineNames READ stateMachineNames CONSTANT)

public:
    RiveArtboard(std::unique_ptr<riv::ArtboardInstance> artboard, const QString &name, QObject *parent = nullptr);
    // Deletes the direct children first, so none outlives the instance.
    ~RiveArtboard() override;

    QString name() const { return m_name; }
    double width() const;
    double height() const;
    // Both sides must be at least 0; otherwise nothing changes.
    void setSize(QSizeF size);
    void resetSize();
    riv::ArtboardInstance *raw() const { return m_artboard.get(); }

    QStringList stateMachineNames() const;
    QStringList animationNames() const;
    // Seconds; 0 for a timeline the artboard does not have.
    double animationDuration(const QString &name) const;
    // Whether the timeline loops or ping-pongs.
    bool animationLoops(const QString &name) const;
    // The first layer of the machine (the first machine for an empty name): "states" (each state's timeline
    // name, empty for the others), "entry" (where the entry state leads) and "transitions" ("from" and "to"
    // labels of every enabled one). No keys for a machine the artboard does not have.
    QVariantMap stateMachineGraph(const QString &name) const;

    // The first timeline for an empty name; null for a name the artboard does not have.
    std::unique_ptr<riv::LinearAnimationInstance> createAnimation(const QString &name) const;
    // The default machine for an empty name; null for a name the artboard does not have.
    std::unique_ptr<RiveStateMachine> createStateMachine(const QString &name);

    Q_INVOKABLE bool setTextRun(const QString &name, const QString &value);
    // The path names nested artboard nodes joined by "/"; empty for this artboard.
    Q_INVOKABLE bool setTextRunAtPath(const QString &name, const QString &value, const QString &path);

    // A Qt key and modifiers; false for a key the runtime has no code for, or one nothing took.
    bool keyInput(int key, int modifiers, bool pressed, bool autoRepeat);
    bool textInput(const QString &text);
    bool focusNext();
    bool focusPrevious();
    bool focusLeft();
    bool focusRight();
    bool focusUp();
    bool focusDown();

    void bindViewModelInstance(std::shared_ptr<riv::ViewModelInstance> instance);

private:
    // An instance of the timeline of that exact name, for reading its definition; null when there is none.
    std::unique_ptr<riv::LinearAnimationInstance> temporaryTimeline(const QString &name) const;
    template <typename Move>
    bool moveFocus(Move move);

    std::unique_ptr<riv::ArtboardInstance> m_artboard;
    QString m_name;
};
