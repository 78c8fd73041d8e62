3 vertices (0, 0, 0) (1.5e0, 0, 0) (0, .5, 0)
1 triangles (0 1 2 0)
0 materials
3 vertices (0 0 0) (1 0 0) (0 1 0)
