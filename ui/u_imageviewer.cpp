#include "u_imageviewer.h"

TfrmImageViewer::TfrmImageViewer(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
}

TfrmImageViewer::~TfrmImageViewer() = default;

void TfrmImageViewer::ShowPanelPoster(const QString &) {}
