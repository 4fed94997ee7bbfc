STAND-IN mouse.com: placeholder for the maker's DOS program of this name, which is not part of this system.
