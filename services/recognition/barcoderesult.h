#pragma once

#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QUrl>

// One decoded QR code or bar code: its text, its format's display name, the box around its corners in
// pixels of the scanned image, and the link the user may open (set by the code service, never the decoder).
class BarcodeResult
{
    Q_GADGET
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString format READ format WRITE setFormat)
    Q_PROPERTY(QRectF boundingRect READ boundingRect WRITE setBoundingRect)
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
    Q_PROPERTY(bool isUrl READ isUrl)

public:
    QString text() const { return m_text; }
    void setText(const QString& text);
    QString format() const { return m_format; }
    void setFormat(const QString& format);
    QRectF boundingRect() const { return m_boundingRect; }
    void setBoundingRect(const QRectF& rect);
    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url);
    bool isUrl() const { return !m_url.isEmpty(); }

private:
    QString m_text;
    QString m_format;
    QRectF m_boundingRect;
    QUrl m_url;
};

Q_DECLARE_METATYPE(BarcodeResult)
