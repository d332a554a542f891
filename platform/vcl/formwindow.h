// Inside the layer: the top-level Qt window of a form.
#pragma once

#include <QWidget>

class TForm;

class FormWindow : public QWidget {
  public:
    explicit FormWindow(TForm* form);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    TForm* form;
};
