#pragma once

#include "app/layer.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace nivola::app {

// The program's one main window, titled "Nivola": made on first opening and brought back,
// never made twice, by every later one. What it shows comes from `mainWindowFactory`; without
// one there is no main window and opening it does nothing.
class MainWindowScene final : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    explicit MainWindowScene(QObject* parent = nullptr);
    ~MainWindowScene() override;

    // Makes the main window's root view, a top-level widget the scene then owns.
    Factory mainWindowFactory;

    // The main window when it is made.
    QWidget* window() const { return m_window; }
    // Opens the window "main": made when there is none, then shown. Nothing without a factory.
    QWidget* open();

private:
    QPointer<QWidget> m_window;
};

} // namespace nivola::app
