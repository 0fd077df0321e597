// The reference a start-up is measured against: a bare Qt window of the program's size with one
// line of text, so that its first frame is not blank either.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(840, 620);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A bare window"), &window), 0, Qt::AlignCenter);
    window.show();
    return app.exec();
}
