# game layer
