// Build tool: writes the program icon at the sizes desktop menus ask for, as
// OUTDIR/<size>x<size>/apps/regsniper.png (the hicolor theme's layout).
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

// Loads the source image once and scales each size from that original, so no loss builds up from
// size to size. The first failed write ends the run with status 1 and leaves the sizes already
// written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon_sizes ICON.png OUTDIR\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "make_icon_sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // One arg call fills both %1 marks: 48 gives /48x48/apps.
        const QString folder =
            QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1x%1/apps").arg(size);
        const QImage scaled =
            icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The folder must exist before save, which does not create it.
        if (!QDir().mkpath(folder) || !scaled.save(folder + QStringLiteral("/regsniper.png"))) {
            std::fprintf(stderr, "make_icon_sizes: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
