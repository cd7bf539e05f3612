// A second X client for the drag tests: a window at X Y WIDTH HEIGHT that takes every drop as a copy and
// writes what it received into FOLDER: "formats" (one MIME type a line) and, per type, a file named after
// it with '/' as '_'. Prints "ready" once shown.
// Usage: x11droptarget FOLDER X Y WIDTH HEIGHT
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class DropTarget : public QWidget
{
public:
    explicit DropTarget(const QString& folder)
        : m_folder(folder)
    {
        setAcceptDrops(true);
        setWindowFlags(Qt::FramelessWindowHint);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { takeAsCopy(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { takeAsCopy(event); }

    void dropEvent(QDropEvent* event) override
    {
        const QStringList formats = event->mimeData()->formats();
        write(QStringLiteral("formats"), formats.join(QLatin1Char('\n')).toUtf8());
        for (const QString& format : formats)
            write(QString(format).replace(QLatin1Char('/'), QLatin1Char('_')), event->mimeData()->data(format));
        takeAsCopy(event);
    }

private:
    static void takeAsCopy(QDropEvent* event)
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(QDir(m_folder).filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QString m_folder;
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 6) {
        std::fputs("usage: x11droptarget FOLDER X Y WIDTH HEIGHT\n", stderr);
        return 2;
    }
    DropTarget target(arguments.at(1));
    target.setGeometry(arguments.at(2).toInt(), arguments.at(3).toInt(), arguments.at(4).toInt(), arguments.at(5).toInt());
    target.show();
    QTimer::singleShot(200, &target, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return application.exec();
}
