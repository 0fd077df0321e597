#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

// The window's help: a small painted panel over the middle of the window listing the keys. It
// covers the whole window while it is up, so that any key or click closes it and does nothing
// else; the keyboard then goes back to where it was.
class TKeyHelpPanel : public QWidget
{
    Q_OBJECT
public:
    // Each entry: the keys, and what they do.
    using TKeys = QList<QPair<QString, QString>>;

    TKeyHelpPanel(const TKeys &keys, QWidget *parent);

    // Shows the panel over the whole of its window, with the keyboard.
    void open();
    // The painted panel, in the widget's coordinates.
    QRect panelRect() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Where the panel and its columns go, and each row's height with its text wrapped.
    struct TLayout
    {
        QRect panel;
        int keyWidth = 0;
        int textWidth = 0;
        QList<int> rowHeights;
    };
    TLayout layout() const;
    void close();

    TKeys m_keys;
    QPointer<QWidget> m_focusBefore;
};
