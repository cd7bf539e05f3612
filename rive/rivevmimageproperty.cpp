/*
 * Loads an image file into memory, decodes it through the factory and hands the result to the
 * runtime. Signals go out only after the runtime has accepted it.
 */
#include "rivevmimageproperty.h"

#include "rivfactory.h"
#include "rivviewmodelinstance.h"

#include <QFile>

RiveVMImageProperty::RiveVMImageProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,
                                         riv::Factory *factory, QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_factory(factory)
{
}

bool RiveVMImageProperty::setSource(const QUrl &url)
{
    if (!runtime() || !m_factory)
        return false;
    QString path;
    // Qt's file classes name resources with a leading colon: qrc:/a%20b.png becomes ":/a b.png".
    if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    else if (url.isLocalFile())
        path = url.toLocalFile();
    else
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return false;
    std::shared_ptr<riv::RenderImage> image = m_factory->decodeImage(bytes);
    // The member call needs this-> because the local path hides it.
    if (!image || !runtime()->setImage(this->path(), std::move(image)))
        return false;
    notifyMutated();
    emit valueChanged();
    return true;
}
