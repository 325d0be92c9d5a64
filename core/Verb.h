#pragma once
// What a run does at each target folder with the copy of the chosen file.

namespace core {

enum class Verb {
  Copy,    // copy in; an existing copy is kept or, with overwrite, replaced
  Update,  // copy in where the copy is missing or differs; an identical copy is left untouched
  Verify,  // change nothing: tell whether each target holds an identical copy
  Remove,  // delete the copy where it is identical to the chosen file
};

}  // namespace core
