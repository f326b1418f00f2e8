# digest layer
