#pragma once

#include <QObject>

#include <functional>

// Lets the capture overlay's region signal be connected by its signature to native code.
class ScrollRegionBridge : public QObject
{
    Q_OBJECT

public:
    using SelectionHandler = std::function<void(int x, int y, int width, int height, int screenIndex)>;

    explicit ScrollRegionBridge(QObject* parent = nullptr);

    void setSelectionHandler(SelectionHandler handler);

public slots:
    void onSelected(int gX, int gY, int w, int h, int screenIndex);

private:
    SelectionHandler m_selectionHandler;
};
