/*
 * Passes the stored arena size on to the rectangle shape.
 */
#include "arena/map_shape_rectangle.h"

namespace discarena {

void MapShapeRectangle::Apply() {
  if (ShapeRectangle* rectangle = shapeRectangle.get()) rectangle->SetWidthHeight(width, height);
}

}  // namespace discarena
