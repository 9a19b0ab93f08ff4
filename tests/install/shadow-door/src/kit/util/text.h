// The door's own text helpers: never the kit's.
#error "the door's own src/kit/util/text.h was included in place of the kit's"
