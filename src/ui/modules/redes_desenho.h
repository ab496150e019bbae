#pragma once
// The picture of a network: nodes where the layout placed them, sized by
// weighted degree and coloured by community, edges as thin lines whose
// opacity follows their weight. The wheel zooms, dragging pans, and hovering
// a node shows its label and figures.
#include <QGraphicsView>
#include <QImage>

#include "services/redes/disposicao_rede.h"
#include "services/redes/rede.h"

namespace corvela {

class DesenhoRede : public QGraphicsView {
  Q_OBJECT

 public:
  explicit DesenhoRede(QWidget* parent = nullptr);

  void mostrar(const Rede& rede, const DisposicaoRede& disposicao);
  int nos_desenhados() const { return nos_; }
  int arestas_desenhadas() const { return arestas_; }
  // The whole drawing on the window's background, at least `largura` pixels wide.
  QImage imagem(int largura = 1600) const;

 protected:
  void wheelEvent(QWheelEvent* evento) override;

 private:
  int nos_ = 0;
  int arestas_ = 0;
};

}  // namespace corvela
