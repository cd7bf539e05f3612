#include "documenttestsupport.h"

#include "capturemetadatamap.h"

#include <QCoreApplication>

namespace DocumentTestSupport {

CaptureModel* makeCapture(const QList<QSize>& frameSizes, const QRect& selection, double devicePixelRatio)
{
    auto* capture = new CaptureModel;
    capture->fromCbor(captureMetadataMap(frameSizes, selection, devicePixelRatio));
    return capture;
}

std::unique_ptr<Document> makeDocument()
{
    return std::make_unique<Document>(makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}
