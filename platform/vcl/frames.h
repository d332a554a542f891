// Inside the layer: painted widgets drawn the way the framework draws
// group boxes, panels and bevels.
#pragma once

#include <QWidget>

class GroupFrame : public QWidget {
  public:
    QString title;

  protected:
    void paintEvent(QPaintEvent*) override;
};

class PanelFrame : public QWidget {
  public:
    int outer = 2; // 0 none, 1 lowered, 2 raised
    int inner = 0;
    QString caption;

  protected:
    void paintEvent(QPaintEvent*) override;
};

class BevelLine : public QWidget {
  public:
    int shape = 0; // TBevelShape
    bool raised = false;

  protected:
    void paintEvent(QPaintEvent*) override;
};
