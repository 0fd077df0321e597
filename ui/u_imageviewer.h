#pragma once

#include <QWidget>

// The cockpit poster viewer: a resizable window that shows one large poster with zoom and pan.
class TfrmImageViewer : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmImageViewer(QWidget *parent = nullptr);
    ~TfrmImageViewer() override;

    // Shows the window and loads the poster at AppDir + file.
    void ShowPanelPoster(const QString &file);
};
