/* Grammar of the geometry language. A block's start action runs as soon as its keyword has
   been read, an element's action as soon as its ")" has been read (each such state reduces
   without a lookahead), so all actions follow file order. */

%code top {
/* The parser's state and value stacks start with room for 200 entries, double when full and
   stop at 10000: a file's first block holds at most 9,991 vertices. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%code requires {
#include "geometry/geometry_value.h"
struct GeometryParse;
}

%code {
#include "geometry/geometry_parser.h"
#include "geometry/geometry_scanner.h"

struct GeometryParse {
    GeometryScanner& scanner;
    GeometryActions& actions;
};

static int geometry_lex(GEOMETRY_STYPE* value, GeometryParse* parse);
static void geometry_error(GeometryParse* parse, const char* message);

// The actions, told the line of the element they run for.
static GeometryActions& act(GeometryParse* parse) {
    parse->actions.setLine(parse->scanner.state().tokenLine());
    return parse->actions;
}
}

%define api.prefix {geometry_}
%define api.token.prefix {GEOMETRY_}
%define api.pure full
%define api.value.type {GeometryValue}
%param {GeometryParse* parse}
%expect 0

%token DIFFUSE 258 "diffuse"
%token SPECULAR 259 "specular"
%token TEXTURE 260 "texture"
%token COLOR 261 "color"
%token MATERIAL 262 "material"
%token VERTICES 263 "vertices"
%token TRIANGLES 264 "triangles"
%token MATERIALS 265 "materials"
%token SCALE 266 "scale"
%token ROTATE 267 "rotate"
%token TRANSLATE 268 "translate"
%token LPAREN 269 "("
%token RPAREN 270 ")"
%token STRING 271
%token NUMBER 272

%start geometryFile

%%

geometryFile: blocks ;

blocks: block blocks | %empty ;

block: vertexBlock | triangleBlock | materialBlock ;

vertexBlock: NUMBER "vertices" { act(parse).vertexBlock($1.number); } vertexList ;

vertexList: vertex vertexList | %empty ;

vertex: "(" NUMBER NUMBER NUMBER ")"
        { act(parse).vertex($2.number, $3.number, $4.number); } ;

triangleBlock: NUMBER "triangles" { act(parse).triangleBlock($1.number); } triangleList ;

triangleList: triangle triangleList | %empty ;

triangle:
    "(" NUMBER NUMBER NUMBER NUMBER ")"
        { act(parse).triangle($2.number, $3.number, $4.number, $5.number); }
  | "(" NUMBER NUMBER NUMBER NUMBER NUMBER NUMBER NUMBER NUMBER NUMBER NUMBER ")"
        {
            TriangleTextureCoordinates st{$6.number, $7.number, $8.number,
                                          $9.number, $10.number, $11.number};
            act(parse).texturedTriangle($2.number, $3.number, $4.number, $5.number, st);
        }
  ;

materialBlock: NUMBER "materials" { act(parse).materialBlock($1.number); } materialList ;

materialList: materialList materialStatement | %empty ;

materialStatement:
    "texture" NUMBER "(" STRING ")"
        { act(parse).texture($2.number, parse->scanner.text($4.string)); }
  | "color" NUMBER "(" NUMBER NUMBER NUMBER ")"
        { act(parse).color($2.number, $4.number, $5.number, $6.number); }
  | "diffuse" NUMBER "(" NUMBER NUMBER NUMBER ")"
        { act(parse).diffuse($2.number, $4.number, $5.number, $6.number); }
  | "specular" NUMBER "(" NUMBER NUMBER NUMBER ")"
        { act(parse).specular($2.number, $4.number, $5.number, $6.number); }
  ;

%%

static_assert(int{GEOMETRY_DIFFUSE} == GeometryDiffuse &&
                  int{GEOMETRY_TRANSLATE} == GeometryTranslate &&
                  int{GEOMETRY_STRING} == GeometryString && int{GEOMETRY_NUMBER} == GeometryNumber,
              "the scanner's token codes are the parser's");

static int geometry_lex(GEOMETRY_STYPE* value, GeometryParse* parse) {
    return nextGeometryToken(parse->scanner, *value);
}

static void geometry_error(GeometryParse* parse, const char* message) {
    parse->scanner.state().parserError(message, parse->scanner.tokenText());
}

ParseResult parseGeometry(SyntaxInput input, const std::string& fileName,
                          GeometryActions& actions, Diagnostics& diagnostics) {
    GeometryScanner scanner(input, fileName, diagnostics);
    GeometryParse parse{scanner, actions};
    int result = scanner.state().failed() ? 1 : geometry_parse(&parse);
    if (scanner.state().failed())
        return ParseResult::InputFailed;
    return result == 0 ? ParseResult::Accepted
           : result == 2 ? ParseResult::StackOverflow
                         : ParseResult::SyntaxError;
}
