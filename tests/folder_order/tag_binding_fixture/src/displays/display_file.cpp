// A user display file keeps its TLPs as Tag text.
TagProperty tlpOf(const DisplayObject& o) { return FormFuncs::ParseTagPropertyOrThrow(o.Tag); }
