# a tetrahedron with one red material
4 vertices
  (0 0 0)
  (1 0 0)
  (0 1 0)
  (0 0 1)
4 triangles
  (0 2 1 0)
  (0 1 3 0)
  (0 3 2 0)
  (1 2 3 0)
1 materials
  color 0 (1 0 0)
