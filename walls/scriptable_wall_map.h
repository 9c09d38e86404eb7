#pragma once
// A stored wall map: one level asset, named after its file, holding one map.

#include <memory>
#include <string>

#include "walls/array2dx2cell.h"

namespace discarena {

class ScriptableWallMap {
 public:
  // A new asset holds a 6 by 6 map with every layer all false.
  ScriptableWallMap() : array2DX2Cell(std::make_shared<Array2DX2Cell>(6, 6)) {}
  ScriptableWallMap(std::string name, std::shared_ptr<Array2DX2Cell> map)
      : array2DX2Cell(std::move(map)), name_(std::move(name)) {}

  // The map; whoever takes it from the asset shares it, nothing copies it.
  std::shared_ptr<Array2DX2Cell> array2DX2Cell;

  // Asset name: the file name without its extension (e.g. "Level3").
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

}  // namespace discarena
